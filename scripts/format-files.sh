# Sourced by scripts/format.sh and scripts/check-format.sh: the formatter
# ($clang_format) and the files it formats (format_files, NUL-separated).
clang_format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format is not installed (scripts/install-deps.sh tests installs it)" >&2
  exit 2
fi
format_files() {
  local generated
  generated=$(python3 scripts/regenerate.py --list)
  find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort |
    grep -v -x -F -f <(printf '%s\n' "$generated") | tr '\n' '\0'
}
