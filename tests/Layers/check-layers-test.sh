#!/usr/bin/env bash
# Builds a tiny source tree in a temporary folder, checks that scripts/check-layers accepts it,
# then plants one upward include at a time and expects a failure naming the offending line.
set -euo pipefail
CHECK=${1:?usage: check-layers-test.sh path/to/check-layers}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
failures=0

make_tree() {
  rm -rf "$TMP/tree"
  local t="$TMP/tree"
  mkdir -p "$t/src/Platform" "$t/src/Common" "$t/src/Data" "$t/src/Shared" "$t/src/Protocols" \
    "$t/src/WindowServices" "$t/src/Views" "$t/src/Charts" "$t/src/Messenger" "$t/src/App" \
    "$t/tests/Data" "$t/tests/support"
  echo '#pragma once' > "$t/src/Platform/Platform.Base.h"
  printf '#pragma once\n#include "Platform.Base.h"\n' > "$t/src/Common/Common.Types.h"
  printf 'set(UI_UNITS\n  Common.Window\n)\n' > "$t/src/Common/CMakeLists.txt"
  printf '#pragma once\n#include "Common.Types.h"\n' > "$t/src/Common/Common.Window.h"
  printf '#include "Common.Types.h"\n#include "Shared.Peer.h"\n' > "$t/src/Data/Data.Store.cpp"
  printf '#pragma once\n#include "Common/Common.Types.h"\n' > "$t/src/Shared/Shared.Peer.h"
  printf '#include "Data.Store.h"\n#include <vector>\n#include "moc_generated.cpp"\n' \
    > "$t/src/Protocols/Protocols.Client.cpp"
  echo '#pragma once' > "$t/src/Data/Data.Store.h"
  printf '#pragma once\n#include "Common.Window.h"\n' > "$t/src/WindowServices/Window.Registry.h"
  printf '#pragma once\n#include "Window.Registry.h"\n' > "$t/src/Views/Views.Grid.h"
  printf '#pragma once\n#include "Views.Grid.h"\n' > "$t/src/Charts/Charts.Form.h"
  printf '#pragma once\n#include "Window.Registry.h"\n' > "$t/src/Messenger/Messenger.Form.h"
  printf 'set(UI_UNITS\n  Window.Registry\n)\n' > "$t/src/WindowServices/CMakeLists.txt"
  printf 'set(UI_UNITS\n  Views.Grid\n)\n' > "$t/src/Views/CMakeLists.txt"
  printf 'set(UI_UNITS\n  Charts.Form\n)\n' > "$t/src/Charts/CMakeLists.txt"
  printf 'set(UI_UNITS\n  Messenger.Form\n)\n' > "$t/src/Messenger/CMakeLists.txt"
  printf '#include "App.Startup.h"\n' > "$t/src/App/main.cpp"
  printf 'set(UI_UNITS\n  App.Startup\n)\n' > "$t/src/App/CMakeLists.txt"
  printf '#pragma once\n#include "Charts.Form.h"\n#include "Messenger.Form.h"\n' > "$t/src/App/App.Startup.h"
  printf '#include "Protocols.Client.h"\n#include "TestSupport.h"\n' > "$t/tests/Data/StoreTest.cpp"
  echo '#pragma once' > "$t/src/Protocols/Protocols.Client.h"
  printf '#pragma once\n#include "Data.Store.h"\n' > "$t/tests/support/TestSupport.h"
}

# expect_fail <description> <file> <line to append> <text the report must contain>
expect_fail() {
  make_tree
  echo "$3" >> "$TMP/tree/$2"
  if out=$("$CHECK" "$TMP/tree" 2>&1); then
    echo "FAIL: $1: check-layers passed"; failures=$((failures + 1)); return
  fi
  if ! grep -qF "$4" <<<"$out"; then
    echo "FAIL: $1: report lacks '$4':"; echo "$out"; failures=$((failures + 1)); return
  fi
  echo "ok: $1"
}

make_tree
if ! out=$("$CHECK" "$TMP/tree" 2>&1); then
  echo "FAIL: clean tree rejected:"; echo "$out"; failures=$((failures + 1))
else
  echo "ok: clean tree passes"
fi

expect_fail "Data includes Protocols" src/Data/Data.Store.cpp '#include "Protocols.Client.h"' \
  "src/Data/Data.Store.cpp:3: includes src/Protocols/Protocols.Client.h"
expect_fail "Platform includes Common" src/Platform/Platform.Base.h '#include "Common.Types.h"' \
  "src/Platform/Platform.Base.h:2:"
expect_fail "folder-qualified include runs up" src/Common/Common.Types.h '#include "Data/Data.Store.h"' \
  "src/Common/Common.Types.h:3:"
expect_fail "core unit includes a ui unit" src/Common/Common.Types.h '#include "Common.Window.h"' \
  "core unit includes the ui unit src/Common/Common.Window.h"
expect_fail "product includes test support" src/Protocols/Protocols.Client.h '#include "TestSupport.h"' \
  "src/Protocols/Protocols.Client.h:2:"
expect_fail "window services include a window folder" src/WindowServices/Window.Registry.h \
  '#include "Views.Grid.h"' "src/WindowServices/Window.Registry.h:3: includes src/Views/Views.Grid.h"
expect_fail "a window folder includes the program's composition" src/Views/Views.Grid.h \
  '#include "App.Startup.h"' "src/Views/Views.Grid.h:3: includes src/App/App.Startup.h"
expect_fail "a window folder includes one beside it" src/Charts/Charts.Form.h \
  '#include "Messenger.Form.h"' "src/Charts/Charts.Form.h:3: includes src/Messenger/Messenger.Form.h of src/Messenger"
make_tree
mkdir -p "$TMP/tree/src/Unplaced" && echo '#pragma once' > "$TMP/tree/src/Unplaced/X.h"
if "$CHECK" "$TMP/tree" >/dev/null 2>&1; then
  echo "FAIL: a folder without a layer passed"; failures=$((failures + 1))
else
  echo "ok: a folder without a layer fails"
fi

exit $((failures > 0))
