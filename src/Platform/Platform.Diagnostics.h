#pragma once
// Silences a compiler false positive around one statement; core and ui code may use it.
// GCC 12 with optimisation (the Release build) reports impossible copy sizes inside
// std::string's inlined routines when a text is put in front of another (operator+ with a
// literal first, an insert at 0); the Debug build and clang see nothing. Wrap only the
// statement the warning names, and say there why the sizes are sound.

#if defined(__GNUC__) && !defined(__clang__)
#define VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN                                           \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"") \
      _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define VANTORA_STRING_COPY_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
#define VANTORA_STRING_COPY_FALSE_POSITIVE_END
#endif
