#pragma once
// The white list of consecutive-loss stocks: the stock codes the server sends, kept with
// the time they arrived and stored in data/wcl.json. Safe to use from any thread.

#include <boost/json/fwd.hpp>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

class TWhiteCL {
  friend class TSingleton<TWhiteCL>;

 public:
  static TWhiteCL& Instance() { return TSingleton<TWhiteCL>::Instance(); }

  // Replaces the set with the codes of the array (each read as text; a repeated code
  // counts once) and marks the list loaded; nothing for nullptr. An element that is no
  // text raises EJsonException after the codes before it were taken.
  void FromJA(const boost::json::array* AJA);
  void FromJA(const boost::json::array& AJA) { FromJA(&AJA); }
  // Appends every code as a string; nothing for nullptr.
  void ToJA(boost::json::array* AJA) const;
  boost::json::array ToJA() const;
  // Reads the file when it exists; a bad file is logged and changes nothing.
  void Load();
  // Writes the set compact; nothing when the data folder cannot be made. A write error
  // raises EInOutError.
  void Save();

  bool IsLoaded() const;
  const std::filesystem::path& FileName() const { return FFileName; }

 private:
  TWhiteCL();

  mutable std::recursive_mutex FLock;
  std::map<std::string, TDateTime> FDic;  // stock code -> when it was received
  std::filesystem::path FFileName;
  bool FIsLoaded = false;
};

}  // namespace vantora
