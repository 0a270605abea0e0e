#pragma once

// The file that a session's text waits in, in the temporary folder: the conversion's text
// that the window holds, or the way back's text until the source has been read whole. Each
// failure is a ConversionError whose message names the folder.

#include "zeilwerk/platform/files.h"
#include "zeilwerk/text_store.h"

#include <filesystem>
#include <string>

namespace zeilwerk {

class Scratch : public TextStore {
public:
    // In `folder`, or the system's temporary folder where it is empty; a missing folder is
    // said with the variable its name came from.
    explicit Scratch(const std::filesystem::path& folder);

    void append(std::string_view bytes) override;
    void dropFrom(std::uint64_t size) override;
    std::size_t readAt(char* buffer, std::size_t size, std::uint64_t offset) override;

    // All of it, to hold (see platform::HeldBytes); then closes the file, which is gone.
    platform::HeldBytes holdAndClose();

private:
    Scratch(const platform::TempFolder& folder, bool system);

    platform::ScratchFile file_;
    std::string folder_; // as messages show it
};

} // namespace zeilwerk
