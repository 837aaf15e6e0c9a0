// The records known by their content: size and SHA-256 from their blocks,
// for telling an upload that is a known file under another name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "store/database.h"
#include "store/records.h"

class ContentTable {
 public:
  // Reads every record in use whose block holds a SHA-256.
  FileError Load(const Database& db);
  bool loaded() const { return loaded_; }
  // The record of equal content ("GAMES\DOOM19S.ZIP"), or "" for none.
  std::string Holder(std::int32_t size, const std::array<std::uint8_t, 32>& sha256) const;
  // Its master record number; 0 for none, or for a file added since the
  // table was read without one.
  std::int32_t HolderRecord(std::int32_t size, const std::array<std::uint8_t, 32>& sha256) const;
  // A record added since the table was read; the first holder stays.
  void Add(std::int32_t size, const std::array<std::uint8_t, 32>& sha256, std::string holder,
           std::int32_t record = 0);
  // The holder of that content is now the given one (a replaced record
  // that took another file's name).
  void Reassign(std::int32_t size, const std::array<std::uint8_t, 32>& sha256, std::string holder,
                std::int32_t record = 0);
  // The record now stands for a file of unknown content.
  void Forget(std::int32_t record);

 private:
  struct HolderOf {
    std::string text;
    std::int32_t record = 0;
  };
  std::unordered_map<std::string, HolderOf> holders_;
  bool loaded_ = false;
};

// How a record of equal content is named: the last folder of its path and
// its name ("GAMES\DOOM19S.ZIP"), or its name alone without a folder.
std::string ContentHolderText(const MasterRecord& record);
