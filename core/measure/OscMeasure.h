#pragma once
// The measurement state shared by every tick of the process (both channels' accumulators,
// the new-frame latch and the last horizontal position). OscData::ProcessFrame and
// OscData::ComputeMeasurements (defined beside it) use it under DataLock.

#include "core/measure/Measurements.h"

#include <cstdint>

MeasureState& ProcessMeasureState();

// How many times the screen spectrum has been computed in this process (the same input is
// computed once): for tests and benchmarks that watch an acquisition standing still.
std::uint64_t ScreenSpectraComputed();
