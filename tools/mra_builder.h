// Spells a recorder stream as records, for tests and for the sample generator.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

class MraBuilder {
 public:
  // End marker FE FE FE FE.
  MraBuilder& Mark();
  // Place name; `name` is UTF-8 and is stored as Windows-1250 (see Raw for bytes).
  MraBuilder& Place(std::string_view utf8_name);
  // Place name given as Windows-1250 bytes, unchanged.
  MraBuilder& PlaceBytes(std::string_view cp1250_name);
  MraBuilder& Time(std::uint32_t packed_time);
  MraBuilder& Odometer(std::uint32_t metres);
  MraBuilder& Event(std::uint8_t code);
  MraBuilder& Speeds(std::initializer_list<int> kmh);
  MraBuilder& Speed(int kmh, std::size_t count = 1);
  MraBuilder& Fill(std::size_t count);
  MraBuilder& Raw(std::initializer_list<int> bytes);
  MraBuilder& Raw(std::string_view bytes);
  // Pads with 0xF0 up to `size` bytes (no-op when already that long).
  MraBuilder& FillTo(std::size_t size);

  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // The stream rotated so that ring position `offset` holds its first byte,
  // as a recorder whose write position wrapped would upload it. `ring_size`
  // bytes long; the stream must not be longer.
  std::vector<std::uint8_t> Ring(std::size_t ring_size, std::size_t offset) const;
  // Writes the bytes to a file; returns false on failure.
  bool WriteFile(const std::filesystem::path& path) const;

 private:
  void Put32(std::uint32_t v);
  std::vector<std::uint8_t> bytes_;
};

// PackedTime of the recorder's calendar (twelve 31-day months from 2000).
constexpr std::uint32_t MakePackedTime(int year, int month, int day, int hour, int minute,
                                       int second) {
  return ((((static_cast<std::uint32_t>(year) - 2000u) * 12u + (month - 1u)) * 31u + (day - 1u)) *
          86400u) +
         hour * 3600u + minute * 60u + second;
}

// The small recording that the tests load and keep: Győr -> Pécs and
// Pécs -> Érd after the end marker, with 0x0A bytes in both odometer readings
// (the dump writes them as CR LF).
MraBuilder TwoTripRecording();

// Two trips with a stop between them, Győr -> Pécs (one second above the
// speed limit) and Pécs -> Szeged, the end marker last.
MraBuilder TwoTripsOverTheLimit();

}  // namespace vantora
