#pragma once
// Whether this build runs under AddressSanitizer, whose runtime needs room
// (terabytes of address space) and calls of its own that the reader's limits
// would refuse.

namespace catalogue {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif

} // namespace catalogue
