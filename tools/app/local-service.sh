# Sourced by the scripts that run the local service: it makes the work folder $work, removed at exit
# with the service stopped (a script with more to stop sets its own trap), and defines
#   start_local_service SERVICE_PROGRAM [SERVICE_ARGUMENT]...
# which starts the service on loopback with its data in $work/service and its output in
# $work/service.out (its codes come there as it sends them), and sets service_pid, service_url,
# settings (the app's --setting arguments), mobile and password of its test account. It fails, with
# a word on the standard error stream, when the service does not start.
work=$(mktemp -d)
service_pid=
trap '[ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

start_local_service() {
  local program=$1
  shift
  "$program" --data-folder "$work/service" "$@" >"$work/service.out" &
  service_pid=$!
  for _ in $(seq 400); do
    grep -q '^account ' "$work/service.out" 2>/dev/null && break
    kill -0 "$service_pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -q '^account ' "$work/service.out"; then
    echo "the local service did not start" >&2
    return 1
  fi
  service_url=$(head -n 1 "$work/service.out")
  settings=()
  local kind pair
  while read -r kind pair; do
    [ "$kind" = "setting" ] && settings+=(--setting "$pair")
  done <"$work/service.out"
  mobile=$(sed -n 's/^account mobile=\([^ ]*\) .*/\1/p' "$work/service.out")
  password=$(sed -n 's/^account .* password=\(.*\)$/\1/p' "$work/service.out")
}

# An output folder with no pictures of an earlier run.
fresh_output_folder() {
  mkdir -p "$1"
  rm -f "$1"/[0-9][0-9]-*.png
}
