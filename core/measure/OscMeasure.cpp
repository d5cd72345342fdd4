#include "core/measure/OscMeasure.h"

#include "core/data/OscData.h"
#include "core/measure/Spectrum.h"

#include <algorithm>
#include <array>

static_assert(SPECTRUM_BINS == kSpectrumBins, "the model's spectrum holds one screen's bins");
static_assert(SCREEN_POINTS == kSpectrumPoints, "the spectrum covers one screen");

MeasureState& ProcessMeasureState()
{
    static MeasureState state;
    return state;
}

namespace {

// The last screen spectrum computed and what it was computed from: a stopped acquisition
// leaves the same input on every tick, and its spectrum is then copied rather than computed.
struct SpectrumMemo {
    std::array<double, kSpectrumPoints> input{};
    std::array<double, kSpectrumBins> magnitudes{};
    bool valid = false;
    std::uint64_t computed = 0;
};

SpectrumMemo& ProcessSpectrumMemo()
{
    static SpectrumMemo memo;
    return memo;
}

}  // namespace

std::uint64_t ScreenSpectraComputed()
{
    return ProcessSpectrumMemo().computed;
}

void OscData::ProcessFrame()
{
    if ((mode & MODE_SPECTRUM) != 0) {
        const int channel = (mode & MODE_SPECTRUM_A) != 0 ? 0 : 1;
        std::array<double, kSpectrumPoints> samples;
        SpectrumInput(screen_points[channel], SCREEN_VALUES, (osc_cr & OSC_CR_MIN_MAX) != 0,
                      GetCalibrationOffset(channel), samples.data(), kSpectrumPoints);
        SpectrumMemo& memo = ProcessSpectrumMemo();
        if (!memo.valid || samples != memo.input) {
            ComputeSpectrum(samples.data(), kSpectrumPoints, memo.magnitudes.data());
            memo.input = samples;
            memo.valid = true;
            ++memo.computed;
        }
        std::copy(memo.magnitudes.begin(), memo.magnitudes.end(), spectrum);
        spectrum_length = kSpectrumPoints;
    }
    ComputeMeasurements();
}

void OscData::ComputeMeasurements()
{
    MeasureTickInput in;
    for (int c = 0; c < 2; ++c)
        in.channel[c] = MeasureChannelInput{screen_points[c], SCREEN_VALUES, GetCalibrationOffset(c)};
    in.validPoints = valid_points;
    in.minMax = (osc_cr & OSC_CR_MIN_MAX) != 0;
    in.recorder = (mode & MODE_RECORDER) != 0;
    in.tDivUnits = GetTDivUnits();
    in.xOffset = x_offset;

    ChannelMeasurement results[2];
    if (!MeasureTick(ProcessMeasureState(), in, measure_frames, results))
        return;
    for (int c = 0; c < 2; ++c) {
        measure_mean[c] = results[c].mean;
        measure_peak[c] = results[c].peak;
        measure_max[c] = results[c].maximum;
        measure_min[c] = results[c].minimum;
        measure_top[c] = results[c].top;
        measure_base[c] = results[c].base;
        measure_period[c] = results[c].period;
    }
    status |= STATUS_MEASURED;
}
