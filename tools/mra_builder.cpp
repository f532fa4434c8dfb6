/*
 * Each call appends one or more records to a single byte vector and returns the builder, so a
 * stream reads as a chain of calls in recording order. A record is a code byte followed by its
 * payload, except speeds, which are bare bytes. The order of records and the range of values are
 * left to the caller. Ring() and WriteFile() read the finished bytes without changing them.
 */
#include "tools/mra_builder.h"

#include <cstdio>
#include <stdexcept>

#include "journey/records.h"
#include "text/cp1250.h"

namespace vantora {

// Most significant byte first: 0x0A0A becomes 00 00 0A 0A.
void MraBuilder::Put32(std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
}

MraBuilder& MraBuilder::Mark() {
  return Raw({rcEnd, rcEnd, rcEnd, rcEnd});
}

MraBuilder& MraBuilder::Place(std::string_view utf8_name) {
  return PlaceBytes(Utf8ToCp1250(utf8_name));
}

MraBuilder& MraBuilder::PlaceBytes(std::string_view cp1250_name) {
  bytes_.push_back(rcPlace);
  Raw(cp1250_name);
  // The zero ends the name, so the name itself must not contain one. An empty name is just the
  // code and this zero.
  bytes_.push_back(0x00);
  return *this;
}

MraBuilder& MraBuilder::Time(std::uint32_t packed_time) {
  bytes_.push_back(rcTime);
  Put32(packed_time);
  return *this;
}

MraBuilder& MraBuilder::Odometer(std::uint32_t metres) {
  bytes_.push_back(rcOdometer);
  Put32(metres);
  return *this;
}

MraBuilder& MraBuilder::Event(std::uint8_t code) {
  return Raw({rcEvent, code});
}

MraBuilder& MraBuilder::Speeds(std::initializer_list<int> kmh) {
  return Raw(kmh);
}

MraBuilder& MraBuilder::Speed(int kmh, std::size_t count) {
  // Values are cut to one byte, so 300 would be stored as 44. The high values double as record
  // codes, so a real speed must stay below them.
  bytes_.insert(bytes_.end(), count, static_cast<std::uint8_t>(kmh));
  return *this;
}

MraBuilder& MraBuilder::Fill(std::size_t count) {
  bytes_.insert(bytes_.end(), count, rcFill);
  return *this;
}

MraBuilder& MraBuilder::Raw(std::initializer_list<int> bytes) {
  for (const int b : bytes) bytes_.push_back(static_cast<std::uint8_t>(b));
  return *this;
}

MraBuilder& MraBuilder::Raw(std::string_view bytes) {
  for (const char b : bytes) bytes_.push_back(static_cast<std::uint8_t>(b));
  return *this;
}

MraBuilder& MraBuilder::FillTo(std::size_t size) {
  if (bytes_.size() < size) Fill(size - bytes_.size());
  return *this;
}

std::vector<std::uint8_t> MraBuilder::Ring(std::size_t ring_size, std::size_t offset) const {
  if (bytes_.size() > ring_size) throw std::length_error("stream longer than the ring");
  std::vector<std::uint8_t> ring(ring_size, rcFill);
  // With a ring of 8 and an offset of 6, three bytes land at 6, 7 and 0. Positions the stream does
  // not reach keep the filler.
  for (std::size_t i = 0; i < bytes_.size(); ++i) ring[(offset + i) % ring_size] = bytes_[i];
  return ring;
}

bool MraBuilder::WriteFile(const std::filesystem::path& path) const {
#ifdef _WIN32
  std::FILE* f = _wfopen(path.c_str(), L"wb");
#else
  std::FILE* f = std::fopen(path.c_str(), "wb");
#endif
  if (!f) return false;
  const bool ok = std::fwrite(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
  // fclose stands first so that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

// The chain yields a reference to a temporary, so returning by value copies the finished stream
// before the temporary goes.
MraBuilder TwoTripRecording() {
  return MraBuilder()
      .Mark()
      .Place("Győr")
      .Time(MakePackedTime(2004, 3, 15, 7, 5, 9))
      .Speeds({10, 20, 30})
      .Odometer(0x0A0A)
      .Place("Pécs")
      .Time(MakePackedTime(2004, 3, 15, 9, 0, 0))
      .Speeds({60, 70})
      .Odometer(0x1A0A)
      .Place("Érd");
}

MraBuilder TwoTripsOverTheLimit() {
  return MraBuilder()
      .Place("Győr")
      .Time(MakePackedTime(2004, 5, 1, 7, 0, 0))
      .Speeds({30, 60, 140, 90})
      .Odometer(700)
      .Place("Pécs")
      .Fill(40)
      .Place("Pécs")
      .Time(MakePackedTime(2004, 5, 1, 9, 0, 0))
      .Speeds({50, 50})
      .Odometer(1500)
      .Place("Szeged")
      .Mark();
}

}  // namespace vantora
