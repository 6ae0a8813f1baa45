#pragma once
// Winsock's start-up, done once for the whole process by whichever socket
// call comes first.
namespace tw::net {
bool start_winsock();
}
