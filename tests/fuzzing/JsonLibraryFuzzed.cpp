// The JSON library itself, compiled into the fuzz targets with their coverage flags: the parser that
// every decoder of the service's JSON and the pages' messages runs, seen by the fuzzer as it runs.
#include <boost/json/src.hpp>
