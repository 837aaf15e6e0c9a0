// CORVANTI.CNF: the eleven configuration items and the six colour sets.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/drives.h"
#include "store/colors.h"

inline constexpr const char* kConfigFileName = "CORVANTI.CNF";
inline constexpr int kConfigItems = 11;
inline constexpr int kConfigLineWidth = 64;
inline constexpr int kColorLineLength = 48;

struct Config {
  std::array<std::string, kConfigItems + 1> item;  // items 1..11; [0] unused
  ColorSet MainScreenColors, BarColors, Window1Colors, Window2Colors, ErrorWindowColors,
      HelpWindowColors;
  std::string SoftwareName;  // item 3 without leading and trailing blanks
  std::string BbsDirectory;  // item 7 trimmed, always ending with a backslash

  // The six sets in their fixed order, for code that walks all of them.
  std::array<ColorSet*, 6> Sets() {
    return {&MainScreenColors, &BarColors,         &Window1Colors,
            &Window2Colors,    &ErrorWindowColors, &HelpWindowColors};
  }
};

// The built-in colours of every set.
void SetDefaultColors(Config& config);

// The 24 colour numbers of the six sets as two characters each (48 characters).
std::string MakeColorLine(Config& config);

// Reads CORVANTI.CNF from the current directory (the caller has made sure it
// exists). Colour numbers outside 0-15 (foreground) or 0-7 (background) are
// taken modulo 16 and 8, so a hand-edited file can never give an attribute
// that spills into the blink bit or another colour field.
void LoadConfig(Config& config, const DosSystem& dos);

// Writes CORVANTI.CNF (11 lines of 64 characters, CR LF) through a temporary
// file and a rename. Returns 0 or the errno value of the failure.
int SaveConfig(const Config& config, const DosSystem& dos);

// Recomputes SoftwareName and BbsDirectory from items 3 and 7.
void DeriveConfigValues(Config& config);
