# What every runner test starts with (sourced): the runner and fixture folder it is given, a
# failure that ends the test, and a scratch folder removed when the test ends.
set -u
zorbel=$1
fixtures=${2:-}
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
