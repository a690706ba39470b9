#pragma once

// One phone of every maker and model family the tool knows.
namespace autoprov::testing {

struct Family {
  const char* manufacturer;
  const char* phonetype;
};

inline constexpr Family kEveryFamily[] = {
    {"talvo", "Q50"},
    {"planet", "Q59"},
    {"dlink", "Voxpanel"},
    {"Fanvil", "X3S"},
    {"Fanvil", "Voxpanel"},
    {"grandstream", "GXP"},
    {"yealink", "T21"},
    {"escene", "ES"},
    {"Qtech", "Q"},
    {"akuvox", "R50"},
    {"mocet", "ModelA"},
    {"cisco", "7941"},
    {"cisco", "7911G"},
    {"cisco", "SPA504G"},
    {"htek", "UC912"},
    {"Lava telecom", "SNR-VP-51(P)"},
    {"Lava telecom", "LV-2SB(-P)"},
};

}  // namespace autoprov::testing
