#pragma once
// Marks an English text, where it is written, for the template of the tools'
// message catalogue (po/), when it is looked up later and elsewhere: a reason
// kept in a table or returned by a layer that makes no messages itself. The
// text is the key its translation is found by.

namespace vocab {

constexpr const char* N_(const char* english) { return english; }

} // namespace vocab
