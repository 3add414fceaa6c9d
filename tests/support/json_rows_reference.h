// Test support: the row reader (common/json_rows.h) held against the JSON library's
// whole-document parser, which decides what the reader must accept and every value it
// must hand over. Header only, so that the fuzz targets use it without the test
// framework. Any thread.
#pragma once
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/json_rows.h"
#include "platform/json.h"

namespace testsupport {

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// "" when the cell holds what the library made of the value, else what differs.
inline std::string CellDifference(const JsonCell& cell, const plat::Json& v) {
  bool same = false;
  switch (v.type()) {
    case plat::Json::value_t::null:
      same = cell.kind == JsonCell::kNull;
      break;
    case plat::Json::value_t::boolean:
      same = cell.kind == JsonCell::kBool && cell.flag == v.get<bool>();
      break;
    case plat::Json::value_t::number_integer:
    case plat::Json::value_t::number_unsigned:
      same = cell.kind == (v.is_number_unsigned() ? JsonCell::kUnsigned : JsonCell::kInteger) &&
             cell.integer == v.get<int64_t>() && SameBits(cell.real, v.get<double>());
      break;
    case plat::Json::value_t::number_float:
      same = cell.kind == JsonCell::kReal && SameBits(cell.real, v.get<double>());
      break;
    case plat::Json::value_t::string:
      same = cell.kind == JsonCell::kText && cell.text == v.get_ref<const std::string&>();
      break;
    default:
      same = cell.kind == JsonCell::kContainer;
      break;
  }
  if (same) return {};
  return "cell of kind " + std::to_string(cell.kind) + " (" + std::to_string(cell.integer) + ", " +
         std::to_string(cell.real) + ", \"" + std::string(cell.text) + "\") for " + v.dump();
}

// "" when the row is the library's value of the element, else what differs.
inline std::string RowDifference(const JsonRow& row, const plat::Json& v) {
  if (row.array != v.is_array()) return "array " + std::to_string(row.array) + " for " + v.dump();
  if (!row.array) return row.size == 0 ? "" : "a size for " + v.dump();
  if (row.size != static_cast<int64_t>(v.size())) return "size " + std::to_string(row.size) + " for " + v.dump();
  for (int64_t k = 0; k < row.size && k < kJsonRowCells; ++k) {
    std::string cell = CellDifference(row.cells[k], v[static_cast<size_t>(k)]);
    if (!cell.empty()) return "cell " + std::to_string(k) + ": " + cell;
  }
  return {};
}

// Reads the file with ALL_ReadJsonRows (streamed member "samples") and with the
// library whole. "" when they agree: the reader accepts exactly when the library does,
// the root is an object and "samples" stands there at most once; then its head is the
// root without an array "samples", and its rows, in blocks that follow on, are that
// array's elements. Otherwise the first thing that differs.
inline std::string RowReaderDifference(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int samplesKeys = 0;
  const plat::Json whole = plat::Json::parse(
      text,
      [&](int depth, plat::Json::parse_event_t event, plat::Json& parsed) {
        if (event == plat::Json::parse_event_t::key && depth == 1 && parsed == "samples") ++samplesKeys;
        return true;
      },
      false);
  const bool expected = !whole.is_discarded() && whole.is_object() && samplesKeys <= 1;
  const plat::Json* samples = nullptr;
  plat::Json head = plat::Json::object();
  if (expected) {
    head = whole;
    if (head.contains("samples") && head["samples"].is_array()) {
      samples = &whole["samples"];
      head.erase("samples");
    }
  }

  std::string difference;
  size_t next = 0;
  plat::Json read;
  const bool accepted = ALL_ReadJsonRows(path, "samples", read, [&](const JsonRows& rows) {
    if (!difference.empty()) return true;
    if (samples == nullptr || rows.first != static_cast<int64_t>(next) || rows.count < 1 ||
        next + static_cast<size_t>(rows.count) > samples->size()) {
      difference = "a block of rows " + std::to_string(rows.first) + " + " + std::to_string(rows.count);
      return true;
    }
    for (const JsonRow& row : rows) {
      std::string d = RowDifference(row, (*samples)[next]);
      if (!d.empty()) {
        difference = "row " + std::to_string(next) + ": " + d;
        return true;
      }
      ++next;
    }
    return true;
  });
  if (accepted != expected) return accepted ? "accepted what the library refuses" : "refused what the library accepts";
  if (!accepted) return {};
  if (!difference.empty()) return difference;
  if (samples != nullptr && next != samples->size()) return std::to_string(next) + " rows handed over";
  if (read.dump() != head.dump()) return "head " + read.dump();
  return {};
}

}  // namespace testsupport
