/*
 * A 64-bit flag word whose tests and updates are whole-mask bitwise operations.
 */
#ifndef RN_FLAGS_H
#define RN_FLAGS_H

#include <cstdint>

// A 64-bit word of flags; the meaning of each bit belongs to its users.
class RNFlags {
 public:
  constexpr RNFlags() : flags(0) {}
  constexpr RNFlags(uint64_t flags) : flags(flags) {}

  constexpr operator uint64_t() const { return flags; }

  // Every bit of mask must be set, so an empty mask is always contained even though it never
  // intersects.
  constexpr bool Contains(RNFlags mask) const { return (flags & mask.flags) == mask.flags; }
  constexpr bool Intersects(RNFlags mask) const { return (flags & mask.flags) != 0; }
  constexpr RNFlags Intersection(RNFlags mask) const { return RNFlags(flags & mask.flags); }

  void Add(RNFlags mask) { flags |= mask.flags; }
  void Remove(RNFlags mask) { flags &= ~mask.flags; }
  // Replaces the whole word rather than merging into it.
  void Reset(RNFlags value) { flags = value.flags; }

 private:
  uint64_t flags;
};

int RNInitFlags();
void RNStopFlags();

#endif
