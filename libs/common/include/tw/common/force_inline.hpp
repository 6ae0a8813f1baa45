#pragma once
// Asks the compiler to inline a small function at every call, for the few
// byte-level primitives that large generated decoders and encoders call
// thousands of times per message and that compilers otherwise keep out of
// line once the caller grows big.
#if defined(_MSC_VER)
#define TW_FORCE_INLINE __forceinline
#elif defined(__GNUC__) || defined(__clang__)
#define TW_FORCE_INLINE inline __attribute__((always_inline))
#else
#define TW_FORCE_INLINE inline
#endif
