#!/usr/bin/env bash
# The local service as a program: it serves HTTPS with a certificate it made at start, writes the
# certificate (never its key) to its data folder for its user alone, and prints the trust setting
# that names it (the app's scripted conversation goes through that trust); it refuses a large body
# that comes before any sign-in.
#   local-service-program.sh SERVICE_PROGRAM
set -euo pipefail
service=$1
. "$(dirname "$0")/../../tools/app/local-service.sh"
fail() { echo "local-service-program: $*" >&2; exit 1; }

start_local_service "$service" || fail "the service did not start"

url=$(head -n 1 "$work/service.out")
case "$url" in https://127.0.0.1:*) ;; *) fail "the service is not at an https address: $url" ;; esac
certificate=$(sed -n 's/^setting network\.extraTrustedCertificates=//p' "$work/service.out")
[ "$certificate" = "$work/service/tls-certificate.pem" ] || fail "the trust setting names \"$certificate\""
[ "$(stat -c %a "$certificate")" = 600 ] || fail "the certificate file is not private"
[ "$(stat -c %a "$work/service/accounts.sqlite")" = 600 ] || fail "the accounts file is not private"
grep -q 'BEGIN CERTIFICATE' "$certificate" || fail "the file holds no certificate"
! grep -q 'PRIVATE KEY' "$certificate" || fail "the file holds a private key"

# Bodies are refused before they are read: a large one without a sign-in, whatever its route.
status=$(python3 - "$url" "$certificate" <<'PY'
import http.client, ssl, sys, urllib.parse
url = urllib.parse.urlsplit(sys.argv[1])
context = ssl.create_default_context(cafile=sys.argv[2])
connection = http.client.HTTPSConnection(url.hostname, url.port, context=context, timeout=60)
try:
    connection.request("POST", "/api/v0/client/span", body=b"x" * (1024 * 1024),
                       headers={"Content-Type": "application/json"})
    print(connection.getresponse().status)
except OSError as error:
    print("no answer: %s" % error)
PY
)
[ "$status" = 413 ] || fail "a large body without a sign-in got: $status"

echo "the local service serves $url with its certificate in $certificate"
