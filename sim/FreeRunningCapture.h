#pragma once
// Starts a capture that runs on by itself, as if a host had asked for one and gone: every
// channel frame read from the instrument afterwards carries all the samples it can. For the
// tests and benchmarks that read channel frames through a transport without a dispatcher to
// start captures.

#include "core/protocol/PacketData.h"
#include "core/protocol/PacketFrame.h"
#include "sim/VirtualInstrument.h"

#include <cstdint>
#include <cstring>

inline void StartFreeRunningCapture(VirtualInstrument& device)
{
    PacketDataStructure<PACKET_DATA_START_CYCLONE> start{};
    start.data_id = PACKET_DATA_START_CYCLONE;
    start.osc_cr = 1;
    start.samples = 100000;
    start.samples_parts = 1;
    std::uint8_t frame[FRAME_MAX_SENT_SIZE] = {};
    SetFrameLength(frame, sizeof start);
    std::memcpy(frame + 3, &start, sizeof start);
    FinishFrame(frame);
    device.Receive(frame, sizeof start + FRAME_OVERHEAD);
    device.Disconnect(); // its acknowledgement is not the host's business
}
