#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace platform {

// The ways this system can send an ICMP echo request, in the order they are tried.
enum class IcmpFacility {
  // An unprivileged ICMP socket; only for users whose group net.ipv4.ping_group_range admits
  // (Debian 12 ships "1 0", which admits nobody, root included).
  PingSocket,
  // A raw ICMP socket; needs root or CAP_NET_RAW.
  RawSocket,
  // The system's ping program (iputils), which carries cap_net_raw itself: what a normal user of a
  // stock Debian 12 desktop gets.
  PingProgram,
};

QString IcmpFacilityName(IcmpFacility facility);

// Whether this process can use the facility now: the socket opens, or the program is installed.
bool IsIcmpFacilityAvailable(IcmpFacility facility);

// The first facility, in the order of IcmpFacility, that this process can use.
IcmpFacility AvailableIcmpFacility();

// Sends one echo request to `address`, an IPv4 address in dotted-decimal form, through the first
// facility that works, without ever blocking the calling thread, and completes on that thread's
// event loop. The round trip and the timeout are measured apart from the calling thread, so a busy
// event loop neither lengthens a round trip nor loses a reply that came in time. The result is the
// round trip in whole milliseconds (fractions dropped), or nothing when no reply came within
// `timeout`, the address is not dotted decimal, the request failed or no facility is available.
// Never throws.
QCoro::Task<std::optional<qint64>> SendIcmpEcho(QString address, std::chrono::milliseconds timeout);

// The same through the given facility only; nothing when it cannot be used.
QCoro::Task<std::optional<qint64>> SendIcmpEcho(QString address, std::chrono::milliseconds timeout,
                                                IcmpFacility facility);

}  // namespace platform
