# What every runner test starts with (sourced): the runner and fixture folder it is given (made
# absolute, since the tests change folders), a failure that ends the test, and a scratch folder
# removed when the test ends.
set -u
zorbel=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fixtures=${2:+$(cd "$2" && pwd)}
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
