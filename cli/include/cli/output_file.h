#pragma once
// The file a tool writes before it is complete (a catalogue, a batch's
// results), so that the file it replaces stays as it was until the new one is
// whole. Where the system can, it is created without a name (O_TMPFILE) in the
// target's folder, so that nothing is left even when the tool is killed while
// writing. Elsewhere, and for the instant between giving it a name and
// renaming it over an existing target, it is named .NAME.partial-PID-XXXXXX
// beside the target; the next PartialFile for that target removes those whose
// process no longer runs.

#include "text/messages.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace cli {

// Its message is a value, said in the user's language where it is shown;
// what() is the English.
class PartialFileError : public std::runtime_error {
public:
    explicit PartialFileError(text::Message message)
        : std::runtime_error(message.english()), m_message(std::move(message)) {}
    const text::Message& message() const { return m_message; }

private:
    text::Message m_message;
};

// Raised by moveTo without replace when the target is there already.
class TargetExists : public PartialFileError {
public:
    using PartialFileError::PartialFileError;
};

class PartialFile {
public:
    // Beside target (in its folder). Throws PartialFileError.
    explicit PartialFile(const std::filesystem::path& target);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // A name the file can be opened by while it is written, in UTF-8 (for an
    // unnamed one, /proc/self/fd/N).
    const std::string& openName() const { return m_openName; }
    bool unnamed() const { return m_named.empty(); }

    // Puts the written bytes on the disk and gives the file the target's name
    // in one rename. Without replace an existing target is refused
    // (TargetExists) and left as it is. Throws PartialFileError (a full disk
    // shows here at the latest); the target is then as it was.
    void moveTo(const std::filesystem::path& target, bool replace);
    // Writes its bytes to standard output, from the start.
    void copyToStandardOutput() const;

private:
    std::filesystem::path partialName(const std::filesystem::path& target) const;
    void removeNamed();

    int m_fd = -1;
    std::string m_openName;
    std::filesystem::path m_named;  // empty while it has no name
};

// Termination signals (interrupt, terminate, hang-up) held back while a tool
// writes a file, so that it can stop cleanly at a point of its choosing, and
// the signal then takes effect as it would have. On Windows: Ctrl-C and
// Ctrl-Break; and a closed console window (a log-off, a shut-down), after
// which Windows ends the process within seconds whatever it does, so they
// are held only until release (or the end of this object) or for a little
// under those seconds: release, or end this, only once the partial file is
// gone or complete.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // True once one of them has come in.
    bool arrived() const;
    // Lets the held signal end the process (the run has cleaned up).
    void release() const;
    // The exit status of a run given up on an interrupt, should the released
    // signal not end the process: 128 + the signal's number.
    static int interruptedStatus();

private:
    struct Masks;
    std::unique_ptr<Masks> m_masks;
};

} // namespace cli
