#pragma once
// Termination signals (interrupt, terminate, hang-up) held back while a build
// writes its file, so that the build is abandoned cleanly between rows and the
// signal then takes effect as it would have.

#include <memory>

namespace tools {

class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // True once one of them has come in.
    bool arrived() const;
    // Lets the held signal end the process.
    void release() const;
    // The exit status of a build given up on an interrupt, should the
    // released signal not end the process: 128 + the signal's number.
    static int interruptedStatus();

private:
    struct Masks;
    std::unique_ptr<Masks> m_masks;
};

} // namespace tools
