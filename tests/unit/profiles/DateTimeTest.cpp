/*
 * Checks how DateTime reads XML Schema dateTime text and writes it back. Two tables drive it:
 * accepted texts with the kind and text they must give, and texts that must give no value. Some
 * results depend on the time zone in force, so a test sets a ScopedTimeZone before the call that
 * needs it. The last tests cover the current time and one local value written under two zones.
 */
#include "profiles/DateTime.h"

#include <gtest/gtest.h>

#include "support/TimeZone.h"

namespace {

// POSIX zone rules, so that the tests need no time zone database.
constexpr const char* CentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* Utc = "UTC0";
// POSIX states what is added to local time to reach UTC, so a positive 3:30 lies west of
// Greenwich: 12:00 UTC is 08:30 here.
constexpr const char* Newfoundland = "<-0330>3:30";

struct RoundTripCase {
  const char* zone;
  const char* read;
  DateTimeKind kind;
  const char* written;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.zone << " " << c.read; }

class DateTimeRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(DateTimeRoundTripTest, ReadsKindAndWritesItsOwnForm) {
  const RoundTripCase& c = GetParam();
  // Set before the text is read, since an offset in it is turned into the local offset of the zone
  // in force.
  test::ScopedTimeZone zone(c.zone);
  const auto date = DateTime::FromXmlSchema(QString::fromLatin1(c.read));
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(date->Kind(), c.kind);
  EXPECT_EQ(date->ToXmlSchema(), QString::fromLatin1(c.written));
  // The written text may be shorter than the one read, as .1 for .1000000, but must read back as
  // an equal value.
  EXPECT_EQ(DateTime::FromXmlSchema(date->ToXmlSchema()), date);
}

// In the second case 14:07:41+05:00 is 09:07:41 UTC, and July has summer time in this zone, so
// 11:07:41+02:00 comes out. Nine fraction digits are cut to seven, not rounded: .123456789 gives
// .1234567.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeRoundTripTest,
    testing::Values(RoundTripCase{CentralEurope, "2024-03-05T14:07:41.524+01:00",
                                  DateTimeKind::Local, "2024-03-05T14:07:41.524+01:00"},
                    // Another offset becomes the same instant with the local offset of that date.
                    RoundTripCase{CentralEurope, "2024-07-05T14:07:41+05:00", DateTimeKind::Local,
                                  "2024-07-05T11:07:41+02:00"},
                    RoundTripCase{Utc, "2024-12-31T23:30:00-01:00", DateTimeKind::Local,
                                  "2025-01-01T00:30:00+00:00"},
                    RoundTripCase{Newfoundland, "2024-01-01T12:00:00+00:00", DateTimeKind::Local,
                                  "2024-01-01T08:30:00-03:30"},
                    RoundTripCase{CentralEurope, "2024-01-01T00:00:00Z", DateTimeKind::Utc,
                                  "2024-01-01T00:00:00Z"},
                    RoundTripCase{CentralEurope, "2024-02-29T23:59:59.9999999Z", DateTimeKind::Utc,
                                  "2024-02-29T23:59:59.9999999Z"},
                    RoundTripCase{CentralEurope, "2024-01-01T00:00:00.1234567",
                                  DateTimeKind::Unspecified, "2024-01-01T00:00:00.1234567"},
                    RoundTripCase{Utc, "2024-01-01T00:00:00.1000000", DateTimeKind::Unspecified,
                                  "2024-01-01T00:00:00.1"},
                    RoundTripCase{Utc, "2024-01-01T00:00:00.123456789", DateTimeKind::Unspecified,
                                  "2024-01-01T00:00:00.1234567"},
                    RoundTripCase{Utc, "0001-01-01T00:00:00", DateTimeKind::Unspecified,
                                  "0001-01-01T00:00:00"},
                    RoundTripCase{Utc, "9999-12-31T23:59:59.9999999", DateTimeKind::Unspecified,
                                  "9999-12-31T23:59:59.9999999"}));

class DateTimeRejectTest : public testing::TestWithParam<const char*> {};

TEST_P(DateTimeRejectTest, IsNoXmlSchemaDateTimeInRange) {
  test::ScopedTimeZone zone(Utc);
  EXPECT_FALSE(DateTime::FromXmlSchema(QString::fromLatin1(GetParam())).has_value());
}

// Two of these are well formed but leave the years 1 to 9999 once taken to UTC: midnight at +01:00
// on the first day is 23:00 the day before, and 23:00 at -05:00 on the last day is 04:00 in year
// 10000.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeRejectTest,
    testing::Values("", "abc", "2024-01-01", "2024-01-01T00:00", "2024-1-01T00:00:00",
                    "2024-01-01 00:00:00", "2024-02-30T00:00:00", "2023-02-29T00:00:00",
                    "2024-13-01T00:00:00", "2024-01-01T24:00:00", "2024-01-01T00:60:00",
                    "2024-01-01T00:00:60", "2024-01-01T00:00:00.", "2024-01-01T00:00:00+1:00",
                    "2024-01-01T00:00:00+14:01", "2024-01-01T00:00:00Zx", "2024-01-01T00:00:00z",
                    "0000-01-01T00:00:00", "0001-01-01T00:00:00+01:00", "-2024-01-01T00:00:00",
                    "9999-12-31T23:00:00-05:00", " 2024-01-01T00:00:00"));

TEST(DateTimeTest, NowIsLocalAndKeepsItsHundredNanosecondsThroughTheText) {
  test::ScopedTimeZone zone(CentralEurope);
  const DateTime first = DateTime::Now(), second = DateTime::Now();
  EXPECT_EQ(first.Kind(), DateTimeKind::Local);
  EXPECT_LE(first.Ticks(), second.Ticks());
  EXPECT_EQ(DateTime::FromXmlSchema(first.ToXmlSchema()), first);
}

TEST(DateTimeTest, LocalOffsetFollowsTheZoneInForceWhenWritten) {
  const auto date = DateTime::FromXmlSchema(u"2024-06-01T12:00:00Z");
  // The ticks of a local value count the UTC instant, so those of 12:00Z are reused unchanged; the
  // offset is worked out when the text is written.
  const DateTime local(date->Ticks(), DateTimeKind::Local);
  {
    test::ScopedTimeZone zone(CentralEurope);
    EXPECT_EQ(local.ToXmlSchema(), "2024-06-01T14:00:00+02:00");
  }
  test::ScopedTimeZone zone(Newfoundland);
  EXPECT_EQ(local.ToXmlSchema(), "2024-06-01T08:30:00-03:30");
}

}  // namespace
