#pragma once
// What both socket layers share in resolving "host:port": splitting the text
// and copying the resolver's list.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/net/socket.hpp"

namespace tw::net::detail {

struct HostPort {
  std::string host;
  std::uint16_t port = 0;
};

// "host:port", "[v6]:port"; the messages name what is wrong.
tw::Result<HostPort, std::string> split_host_port(std::string_view host_and_port);

// The resolver's addresses that fit a ResolvedAddress, in its order.
template <class AddrInfo>
std::vector<ResolvedAddress> copy_addresses(const AddrInfo* list) {
  std::vector<ResolvedAddress> out;
  for (const AddrInfo* a = list; a != nullptr; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(ResolvedAddress{}.storage)) continue;
    ResolvedAddress r;
    std::memcpy(r.storage.data(), a->ai_addr, a->ai_addrlen);
    r.length = static_cast<std::uint32_t>(a->ai_addrlen);
    out.push_back(r);
  }
  return out;
}

}  // namespace tw::net::detail
