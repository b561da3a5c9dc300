/*
 * Reads this computer's IPv4 addresses from getifaddrs, keeping only interfaces that are up,
 * loopback included. A helper turns each address and netmask into dotted text, or "" when it is
 * not IPv4 or cannot be converted. If getifaddrs fails, the table is marked unreadable and carries
 * errno and its description.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

namespace lumatafel {

namespace {
std::string DottedAddress(const sockaddr* address) {
  if (address == nullptr || address->sa_family != AF_INET) return {};
  char text[INET_ADDRSTRLEN] = {};
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
  if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) == nullptr) return {};
  return text;
}
}  // namespace

AddressTable ReadHostAddressTable() {
  AddressTable table;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    table.readable = false;
    table.errorNumber = errno;
    table.errorText = std::strerror(errno);
    return table;
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_UP) == 0) continue;
    LocalAddress address;
    address.address = DottedAddress(entry->ifa_addr);
    // A null netmask gives "", which matches the struct's "not told" value.
    address.netmask = DottedAddress(entry->ifa_netmask);
    address.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    if (entry->ifa_name) address.adapter = entry->ifa_name;
    // An entry whose address could not be converted is left out of the table.
    if (!address.address.empty()) table.addresses.push_back(std::move(address));
  }
  // The list is freed only after every string has been copied out of it.
  freeifaddrs(list);
  return table;
}

}  // namespace lumatafel
