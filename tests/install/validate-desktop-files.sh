#!/usr/bin/env bash
# The shipped .desktop entries and AppStream metadata pass their validators.
set -euo pipefail
dir=$1
if ! command -v desktop-file-validate >/dev/null || ! command -v appstreamcli >/dev/null; then
  echo "desktop-file-validate or appstreamcli missing (desktop-file-utils, appstream)"
  exit 77
fi
desktop-file-validate "$dir"/*.desktop
appstreamcli validate --no-net "$dir"/*.metainfo.xml
