#pragma once

// One conversion of a text file into the procedure text, as the window runs it: ask for the
// procedure's name, write the text through a temporary file, read it back, show it.

#include "zeilwerk/messages.h"
#include "zeilwerk/platform/files.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace zeilwerk {

inline constexpr std::string_view namePromptMessage
    = "Geben Sie den Namen der Prozedur ein, die den Text enthalten soll.";
inline constexpr std::size_t displayLimit = 32600;
inline constexpr std::string_view cutNotice = "DER REST WIRD NICHTMEHR ANGEZEIGT!!!";

// Asks the user for the procedure's name, modally.
class NamePrompt {
public:
    virtual ~NamePrompt() = default;
    // The text typed (UTF-8), or "" when the prompt was cancelled.
    virtual std::string ask(std::string_view message) = 0;
};

// The read-only pane that shows the result.
class TextPane {
public:
    virtual ~TextPane() = default;
    // Replaces the pane's whole content by `text` (Windows-1252 bytes).
    virtual void show(std::string_view text) = 0;
};

// What the pane shows of a held text: all of it up to the display limit; beyond, the first
// displayLimit characters, CR LF and the cut notice.
std::string displayForm(std::string_view heldText);

// Told between the slices of a long conversion, on the conversion's thread: the window
// repaints there, and the user may end the conversion.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` runs from 0 to 1; false ends the conversion as Cancelled.
    virtual bool carryOn(double done) = 0;
};

// Thrown when Progress ended a conversion: nothing changed, and there is nothing to say.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

class Conversion {
public:
    // `tempFolder` receives the temporary file; empty means the system's temporary folder.
    // The file has no name there and vanishes when the conversion ends, however it ends.
    Conversion(NamePrompt& prompt, TextPane& pane, std::filesystem::path tempFolder = {});

    // Asks for the name until a non-blank one is given, then converts `Datei`. On success
    // Inhalt() holds the whole procedure text and the pane shows its display form. On
    // failure it throws ConversionError, and Inhalt() and the pane keep what they held;
    // no temporary file is left behind either way.
    void FileinString(const std::filesystem::path& Datei);

    // The last procedure text (Windows-1252); empty before the first conversion.
    std::string_view Inhalt() const { return Inhalt_.view(); }

    // The held text's memory goes back to the system until it is read again (it stays in
    // the conversion file): for after a copy of it has been made.
    void releaseInhaltPages() { Inhalt_.releasePages(); }

    // Asked between slices of the work from now on; none by default.
    void setProgress(Progress* progress) { progress_ = progress; }

private:
    std::string askName();
    platform::HeldBytes convertThroughTempFile(
        const std::filesystem::path& Datei, std::string_view name);
    void report(double done);
    // The conversion's file, and the folder it is in.
    std::pair<platform::ScratchFile, std::filesystem::path> createScratchFile();

    NamePrompt& prompt_;
    TextPane& pane_;
    std::filesystem::path tempFolder_;
    Progress* progress_ = nullptr;
    // The conversion file's bytes, mapped: read back without a copy.
    platform::HeldBytes Inhalt_;
};

} // namespace zeilwerk
