#pragma once

// The service's answer codes that have a meaning of their own, used by the client and by the stand-in
// alike (header only: the stand-in does not link the client).
namespace ZorvServiceCode {
inline constexpr int SessionError = 11;   // no valid session: sign in again
inline constexpr int NameRefused = 13;    // a name the service refuses, with its message
inline constexpr int SaveRefused = 400;   // a file the service will not take
inline constexpr int SensitiveWords = 502; // a name or text with forbidden words
} // namespace ZorvServiceCode
