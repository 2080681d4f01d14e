# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The virtual machine of the real-kernel stage (scripts/kernel-test): Debian's
# kernel in qemu, a busybox initramfs, the host's root shared read-only.
# Source it (bash). VM_ARCH chooses the guest's architecture:
#   amd64 (default)  Debian's amd64 kernel in qemu-system-x86_64 (KVM where it runs)
#   armhf            Debian's armmp-lpae kernel in qemu-system-arm -M virt
#                    -cpu cortex-a7 (TCG); the host's root seen through the
#                    armhf userland (vm_userland_packages) laid over it, so
#                    that bash, Xvfb, strace ... are armhf and the armhf
#                    libraries the cross build installed serve the armhf app
#
#   vm_kernel_release   Debian's kernel release that linux-image-amd64 (or
#                       linux-image-armmp-lpae:armhf) names now
#                       (IIO_KERNEL_RELEASE overrides for amd64,
#                       IIO_KERNEL_RELEASE_ARMHF for armhf), e.g. 6.1.0-59-amd64
#   vm_kernel_root      the folder its image and headers are unpacked in
#                       (scripts/install-deps --kernel fills it)
#   vm_kernel_build     that kernel's kbuild folder (for make -C)
#   vm_initramfs FILE   makes the guest's initramfs (busybox and the kernel's
#                       IIO, 9p and virtio modules with their dependencies)
#   vm_run SHARE INITRAMFS LOG -- CMD...
#                       boots the guest, which runs CMD in a chroot of the
#                       host's root (read-only) and powers off; returns CMD's
#                       exit status (or 124 for a timeout, 125 for a guest
#                       that ended without one). See scripts/kernel-test for
#                       what the guest sees. VM_KEEP: host folders (one a
#                       line) that stay visible where the guest lays a tmpfs
#                       (/tmp, /run, /var/tmp): the tree, the build folder.
#   vm_userland_root    (armhf) the folder the armhf userland is unpacked in
#   vm_userland_packages (armhf) its packages, one a line; VM_USERLAND_EXTRA
#                       (words) adds some (e.g. valgrind, for callgrind in
#                       the guest), fetched by install-deps --kernel with it set
#
# VM_QEMU_ARGS (words) go on qemu's command line, e.g. "-icount shift=0"
# (one instruction one nanosecond of the guest's clock: counts, not
# seconds); with -icount the guest has one processor on one host thread (qemu
# runs icount on one thread; the armhf guest with two stalled in the
# secondary processor's bring-up here).

VM_ARCH=${VM_ARCH:-amd64}

# Debian's kernel flavour of each guest, and the suffix apt names its
# packages with.
vm_flavour() {
  case "$VM_ARCH" in
    amd64) echo amd64 ;;
    armhf) echo armmp-lpae ;;
    *) echo "vm.sh: no guest for architecture $VM_ARCH (amd64 or armhf)" >&2; return 1 ;;
  esac
}
vm_apt_suffix() { [ "$VM_ARCH" = amd64 ] || echo ":$VM_ARCH"; }

vm_kernel_release() {
  local flavour r
  flavour=$(vm_flavour) || return 1
  if [ "$VM_ARCH" = amd64 ] && [ -n "${IIO_KERNEL_RELEASE:-}" ]; then echo "$IIO_KERNEL_RELEASE"; return; fi
  if [ "$VM_ARCH" = armhf ] && [ -n "${IIO_KERNEL_RELEASE_ARMHF:-}" ]; then echo "$IIO_KERNEL_RELEASE_ARMHF"; return; fi
  r=$(apt-cache depends "linux-image-$flavour$(vm_apt_suffix)" 2>/dev/null |
    sed -n 's/^ *Depends: linux-image-\([^:]*\).*$/\1/p' | head -1)
  if [ -z "$r" ]; then
    echo "vm.sh: apt knows no linux-image-$flavour$(vm_apt_suffix) (apt-get update? dpkg --add-architecture armhf?)" >&2
    return 1
  fi
  echo "$r"
}

# The cache survives the tree (a clean clone finds it again).
vm_cache_dir() { echo "${IIO_KERNEL_CACHE:-${HOME:-/root}/.cache/iio-dashboard/kernel}"; }

vm_kernel_root() { echo "$(vm_cache_dir)/$(vm_kernel_release)"; }

# One word in single quotes, for a shell to read back.
vm_quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

vm_kernel_build() { echo "$(vm_kernel_root)/usr/src/linux-headers-$(vm_kernel_release)"; }

# The core modules the guest loads before anything else; modules.dep adds
# what they need. The armhf kernel has virtio built in but its MMIO
# transport (the virt machine's), and overlay lays the armhf userland over
# the host's root.
vm_modules() {
  case "$VM_ARCH" in
    amd64) echo virtio_pci 9pnet_virtio 9p industrialio kfifo_buf industrialio-triggered-buffer ;;
    armhf) echo virtio_mmio 9pnet_virtio 9p overlay industrialio kfifo_buf industrialio-triggered-buffer ;;
  esac
}

# The armhf userland: what the guest's commands (the scenarios' harness,
# Xvfb, strace, the shell tools) run as armhf programs, unpacked from
# Debian's packages; the libraries among their dependencies that the cross
# build's :armhf packages did not already install go with them
# (install-deps --kernel).
vm_userland_packages() {
  printf '%s\n' bash coreutils sed grep mawk findutils diffutils util-linux procps dash debianutils gzip tar \
    kmod perl-base perl xvfb xauth x11-utils x11-xkb-utils xdotool strace busybox-static
  # shellcheck disable=SC2086  # a list of words
  [ -z "${VM_USERLAND_EXTRA:-}" ] || printf '%s\n' $VM_USERLAND_EXTRA
}
vm_userland_root() { echo "$(vm_cache_dir)/userland-armhf"; }

# Prints a module's file and those of its dependencies, dependencies first.
vm_module_files() {
  local moddir=$1; shift
  awk -v want="$*" '
    BEGIN { n = split(want, w, " ") }
    {
      file = $1; sub(/:$/, "", file)
      name = file; sub(/.*\//, "", name); sub(/\.ko.*$/, "", name); gsub(/-/, "_", name)
      deps[name] = ""
      path[name] = file
      for (i = 2; i <= NF; ++i) deps[name] = deps[name] " " $i
    }
    function visit(name,   d, k, m, dn) {
      if (name in seen) return
      seen[name] = 1
      m = split(deps[name], d, " ")
      for (k = m; k >= 1; --k) { dn = d[k]; sub(/.*\//, "", dn); sub(/\.ko.*$/, "", dn); gsub(/-/, "_", dn); visit(dn) }
      if (name in path) print path[name]
      else { print "vm.sh: no module " name > "/dev/stderr"; exit 1 }
    }
    END { for (i = 1; i <= n; ++i) { x = w[i]; gsub(/-/, "_", x); visit(x) } }
  ' "$moddir/modules.dep"
}

vm_initramfs() {
  local out=$1 root release moddir dir busybox f
  root=$(vm_kernel_root) && release=$(vm_kernel_release) || return 1
  moddir=$root/lib/modules/$release
  if [ "$VM_ARCH" = amd64 ]; then
    busybox=$(command -v busybox) || { echo "vm.sh: no busybox (install-deps --kernel)" >&2; return 1; }
  else
    busybox=$(vm_userland_root)/bin/busybox
    [ -x "$busybox" ] || { echo "vm.sh: no $VM_ARCH busybox in $(vm_userland_root) (install-deps --kernel)" >&2; return 1; }
  fi
  dir=$(mktemp -d)
  mkdir -p "$dir"/{bin,dev,proc,sys,host,share,modules}
  cp "$busybox" "$dir/bin/busybox"
  local files
  # shellcheck disable=SC2046  # the module names, one word each
  files=$(vm_module_files "$moddir" $(vm_modules)) || { rm -rf "$dir"; return 1; }
  local i=0
  for f in $files; do
    i=$((i + 1))
    cp "$moddir/$f" "$dir/modules/$(printf %02d "$i")-$(basename "$f")"
  done
  cp "$(dirname "${BASH_SOURCE[0]}")/vm-init" "$dir/init"
  chmod 0755 "$dir/init"
  (cd "$dir" && find . | cpio -o -H newc --quiet) | gzip -1 >"$out.tmp" && mv "$out.tmp" "$out"
  local status=$?
  rm -rf "$dir"
  return "$status"
}

# kvm when a KVM guest really runs here, else tcg. An openable /dev/kvm is
# not enough: a nested one can take the guest and never run it. The test: the
# kernel alone, which panics for want of a root at once and powers off.
vm_accel() {
  if [ "$VM_ARCH" != amd64 ]; then echo tcg; return; fi
  if [ ! -r /dev/kvm ] || [ ! -w /dev/kvm ]; then echo tcg; return; fi
  local log status=0
  log=$(mktemp)
  timeout -k 2 10 qemu-system-x86_64 -accel kvm -cpu max -m 256 -nodefaults -display none \
    -no-reboot -serial "file:$log" -kernel "$(vm_kernel_root)/boot/vmlinuz-$(vm_kernel_release)" \
    -append "console=ttyS0 panic=-1" </dev/null >/dev/null 2>&1 || status=$?
  if [ "$status" = 0 ] && grep -q 'Kernel panic' "$log"; then echo kvm; else echo tcg; fi
  rm -f "$log"
}

# A guest of up to 8 processors (VM_CPUS) (of those this process may run on) and 2 GiB;
# KVM where it runs (vm_accel; VM_ACCEL=kvm|tcg chooses), else TCG. VM_TIMEOUT (seconds, default 900)
# bounds the whole run. The armhf guest: 2 processors unless VM_CPUS says.
vm_run() {
  local share=$1 initramfs=$2 log=$3; shift 3
  [ "${1:-}" = -- ] && shift
  # shellcheck disable=SC2054  # one qemu argument, its commas qemu's own
  local root release cpus accel=(-accel tcg,thread=multi)
  root=$(vm_kernel_root) && release=$(vm_kernel_release) || return 1
  if [ "$VM_ARCH" = amd64 ]; then
    cpus=${VM_CPUS:-$(nproc)}; [ "$cpus" -gt 8 ] && cpus=8
    [ -n "${VM_ACCEL:-}" ] || VM_ACCEL=$(vm_accel)
    if [ "$VM_ACCEL" = kvm ]; then accel=(-accel kvm); fi
  else
    cpus=${VM_CPUS:-2}
    VM_ACCEL=tcg
  fi
  # What the guest's init reads (plain shell words: the paths are the
  # host's), and the command as a bash script that the chroot runs.
  mkdir -p "$share/.vm"
  rm -f "$share/.vm/rc" "$share/.vm/stdout" "$share/.vm/stderr"
  {
    echo "VM_SHARE=$(vm_quote "$share")"
    echo "VM_INSMOD=$(vm_quote "${VM_INSMOD:-}")"
    echo "VM_ARCH=$(vm_quote "$VM_ARCH")"
  } >"$share/.vm/env"
  printf '%s\n' "${VM_KEEP:-}" | sed '/^$/d' >"$share/.vm/keep"
  {
    # shellcheck disable=SC2016  # expanded by the guest's shell, not here
    echo 'mkdir -p "$HOME"'
    local v
    for v in IIO_TESTS_NO_SKIP QT_MAJOR_VERSION ${VM_PASS_ENV:-}; do
      [ -n "${!v+x}" ] && printf 'export %s=%q\n' "$v" "${!v}"
    done
    printf 'export VM_SHARE=%q\n' "$share"
    printf 'cd %q 2>/dev/null || cd /\n' "$PWD"
    printf 'exec'
    printf ' %q' "$@"
    printf '\n'
  } >"$share/.vm/cmd"
  # The guest's machine, console and shares. x86-64: virtio over PCI. ARM:
  # the virt board (highmem=off: the 32-bit kernel's RAM below 4 GiB), its
  # PL011 as the console, virtio over MMIO.
  local machine shares=() console
  # shellcheck disable=SC2054  # qemu's own commas
  if [ "$VM_ARCH" = amd64 ]; then
    machine=(qemu-system-x86_64 "${accel[@]}" -cpu max)
    console=ttyS0
    shares=(-virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap"
      -virtfs "local,path=$share,mount_tag=share,security_model=none,multidevs=remap")
  else
    machine=(qemu-system-arm "${accel[@]}" -M virt,highmem=off -cpu cortex-a7)
    console=ttyAMA0
    shares=(-fsdev "local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap"
      -device virtio-9p-device,fsdev=hostroot,mount_tag=hostroot
      -fsdev "local,id=share,path=$share,security_model=none,multidevs=remap"
      -device virtio-9p-device,fsdev=share,mount_tag=share
      -fsdev "local,id=userland,path=$(vm_userland_root),security_model=none,readonly=on,multidevs=remap"
      -device virtio-9p-device,fsdev=userland,mount_tag=userland)
  fi
  local extra=()
  read -r -a extra <<<"${VM_QEMU_ARGS:-}"
  if [[ " ${extra[*]} " == *" -icount "* ]]; then
    machine=("${machine[@]/#tcg,thread=multi/tcg,thread=single}")
    cpus=1
  fi
  local status=0
  timeout --foreground -k 10 "${VM_TIMEOUT:-900}" "${machine[@]}" "${extra[@]}" -smp "$cpus" -m 2048 \
    -nodefaults -display none -no-reboot -nic none \
    -serial "file:$log" \
    -kernel "$root/boot/vmlinuz-$release" -initrd "$initramfs" \
    -append "console=$console panic=-1 loglevel=4 rdinit=/init" \
    "${shares[@]}" \
    </dev/null || status=$?
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    echo "vm.sh: the guest did not finish in ${VM_TIMEOUT:-900} s (serial log: $log)" >&2
    return 124
  fi
  if [ "$status" != 0 ]; then
    echo "vm.sh: qemu failed ($status; serial log: $log)" >&2
    return 125
  fi
  if [ ! -s "$share/.vm/rc" ]; then
    echo "vm.sh: the guest ended without the command's exit status (serial log: $log)" >&2
    tail -n 30 "$log" >&2
    return 125
  fi
  return "$(cat "$share/.vm/rc")"
}
