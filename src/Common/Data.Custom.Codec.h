#pragma once
// Collection callbacks made from a record's own array codec: the record's ToJA(json::array*)
// and FromJA(const json::array*) members.

#include "Data.Custom.h"

namespace vantora {

template <class T>
TCustomItemToJA<T> RecordToJA() {
  return [](const T& AData, json::array& AJA) { AData.ToJA(&AJA); };
}

// The reader starts from the default record.
template <class T>
TCustomItemFromJA<T> RecordFromJA() {
  return [](const json::array& AJA) {
    T d{};
    d.FromJA(&AJA);
    return d;
  };
}

}  // namespace vantora
