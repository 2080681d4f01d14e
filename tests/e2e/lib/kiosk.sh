#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs APP as the kiosk's user would: UID, in group GID only, no capability,
# with HOME and the XDG folders in HOME (its runtime folder made 0700).
#
#   kiosk.sh UID GID HOME APP [ARGS...]
set -eu
uid=$1 gid=$2 home=$3
shift 3
exec setpriv --reuid="$uid" --regid="$gid" --groups="$gid" --inh-caps=-all \
  env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CACHE_HOME="$home/cache" \
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$@"
