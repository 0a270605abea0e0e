/*
 * Builds candidate file names in a folder from newFilePrefix and sixteen random hex digits, and
 * hands each one to the caller's `make` until one is made. The loop gives up after 100 tries.
 */
#include "new_names.h"

#include <random>
#include <system_error>

namespace zeilwerk::platform {

std::filesystem::path makeUnderNewName(const std::filesystem::path& folder,
    const std::function<bool(const std::filesystem::path& name)>& make)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        static constexpr char hex[] = "0123456789abcdef";
        std::string name(newFilePrefix);
        // Each draw is spent four bits at a time, lowest first, for eight digits. Two draws give
        // the sixteen digits after the prefix, such as ".zeilwerk-" followed by sixteen of 0-9a-f.
        for (int part = 0; part < 2; ++part) {
            unsigned bits = random();
            for (int digit = 0; digit < 8; ++digit, bits >>= 4)
                name.push_back(hex[bits & 0xF]);
        }
        const std::filesystem::path candidate = folder / name;
        if (make(candidate))
            return candidate;
    }
    // This is reached only when `make` returned false on all 100 names, so every one was taken.
    throw std::system_error(std::make_error_code(std::errc::file_exists));
}

} // namespace zeilwerk::platform
