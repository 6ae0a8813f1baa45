#pragma once
// The test server's whole run: load the world, listen on the loopback
// address, print "listening on 127.0.0.1:{port}" as the first line of
// standard output, serve one client, end when the client goes away or the
// run time is over.
#include "tw/test_server/server_options.hpp"

namespace tw::test_server {

// The process exit code: 0 after a normal end, 2 when the world cannot be
// loaded or the port cannot be opened.
int run_server(const ServerOptions& options);

}  // namespace tw::test_server
