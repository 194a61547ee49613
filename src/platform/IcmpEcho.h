#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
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

class EchoSocket;

// Echo requests through one facility held open: a socket facility's socket is opened with the
// channel and serves every request made through it, so a probe every few seconds opens nothing and
// starts no thread. Requests complete on the event loop of the thread that made the channel, which
// is the thread to send them from. The round trip is the kernel's receive stamp of the reply less
// the send time, and a reply is read as soon as it is there (at once after the send when it came
// back within it), so a busy event loop neither lengthens a round trip nor loses a reply that came
// in time. The kernel switches its receive stamping on a moment after a socket asks for it: a
// channel made well before its first request (the ping meter makes one with itself, 3 s before its
// first probe) has it on for every reply.
class IcmpEchoChannel {
 public:
  // Through the first facility, in the order of IcmpFacility, that this process can use.
  IcmpEchoChannel();
  explicit IcmpEchoChannel(IcmpFacility facility);
  ~IcmpEchoChannel();
  IcmpEchoChannel(const IcmpEchoChannel&) = delete;
  IcmpEchoChannel& operator=(const IcmpEchoChannel&) = delete;

  // Sends one echo request to `address`, an IPv4 address in dotted-decimal form, without ever
  // blocking the calling thread. The result is the round trip in whole milliseconds (fractions
  // dropped), or nothing when no reply came within `timeout`, the address is not dotted decimal,
  // the request failed or the facility cannot be used. Requests may overlap, and may outlive the
  // channel. Never throws.
  QCoro::Task<std::optional<qint64>> Send(QString address, std::chrono::milliseconds timeout);

 private:
  IcmpFacility _facility = IcmpFacility::PingProgram;
  std::shared_ptr<EchoSocket> _socket;  // none for the ping program, or where it cannot open
};

// One echo request through a channel made for it (the first facility that works). Its socket is
// new, so a reply that comes while the calling thread is busy may be stamped when it is read
// rather than at its arrival; repeated probes hold a channel instead.
QCoro::Task<std::optional<qint64>> SendIcmpEcho(QString address, std::chrono::milliseconds timeout);

// The same through the given facility only; nothing when it cannot be used.
QCoro::Task<std::optional<qint64>> SendIcmpEcho(QString address, std::chrono::milliseconds timeout,
                                                IcmpFacility facility);

}  // namespace platform
