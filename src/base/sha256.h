#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wimdesk {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 (FIPS 180-4), fed in pieces of any length.
class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t length);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    Sha256Digest finish();

private:
    void block(const std::uint8_t* p);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

Sha256Digest sha256(std::string_view bytes);
std::string hex_text(const std::uint8_t* bytes, std::size_t length);
inline std::string hex_text(const Sha256Digest& digest) { return hex_text(digest.data(), digest.size()); }

}  // namespace wimdesk
