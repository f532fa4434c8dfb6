# Sourced by the run and test scripts: installs the Debian packages that are missing.
# Usage: need_packages pkg...
need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root:  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What every build needs; fonts-wine holds the window's "MS Sans Serif",
# qt6-translations-l10n Qt's own texts in Hungarian;
# chromium and poppler-utils check the report's HTML page in a real browser and count its
# printed pages.
BUILD_PACKAGES=(cmake make g++ pkg-config libgtest-dev qt6-base-dev nlohmann-json3-dev fonts-wine
                qt6-translations-l10n chromium poppler-utils)
# What making and checking the packages needs beyond the builds (scripts/test-packages).
PACKAGING_PACKAGES=(dpkg-dev lintian appstream desktop-file-utils nsis unzip)
