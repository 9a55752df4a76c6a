#!/usr/bin/env bash
# Makes dist/velmora-windows-x64.zip: velmora-cli.exe (one file that needs
# only Windows' own DLLs), the README and the licence.
#   bash tools/package-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh g++-mingw-w64-x86-64-posix zip

cmake --preset windows
cmake --build --preset windows --target velmora-cli

staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
# Without its debugging sections the program is a tenth of the size.
x86_64-w64-mingw32-strip -o "$staging/velmora-cli.exe" build/windows/src/cli/velmora-cli.exe
# Text files with CR LF line ends, and names that Windows opens with a
# double click.
sed 's/\r*$/\r/' README.md > "$staging/README.md"
sed 's/\r*$/\r/' LICENSE > "$staging/LICENSE.txt"

mkdir -p dist
package="$PWD/dist/velmora-windows-x64.zip"
rm -f "$package"
(cd "$staging" && zip -q -X "$package" velmora-cli.exe README.md LICENSE.txt)
echo "dist/velmora-windows-x64.zip:"
unzip -l dist/velmora-windows-x64.zip
