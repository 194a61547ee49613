#pragma once

#include <QString>

// The web pages the overlay opens: four quick links and the character page of the game's web site.
// Every address is "https://" + host + the page's path, with nothing in between; the hosts are
// build settings (QUORVANE_SITE_A_HOST, QUORVANE_SITE_B_HOST, QUORVANE_SITE_C_HOST,
// QUORVANE_GAME_SITE_HOST).
//
// The overlay hands these to platform::OpenUrl; the link captions show the hosts. The character
// search skips an empty or blank name itself and otherwise opens CharacterPageAddress(typed text).
class WebAddresses {
 public:
  static QString SiteAHost();
  static QString SiteBHost();
  static QString SiteCHost();
  static QString GameSiteHost();

  // Site B's map viewer.
  static QString NetMapViewerAddress();
  // Site A's map viewer.
  static QString InfoMapViewerAddress();
  // Site A's start page: the bare host, without a closing slash.
  static QString QuorvaneInfoAddress();
  // Site C's start page: the bare host, without a closing slash.
  static QString QuorvaneXyzAddress();
  // The character page for a name as typed: lower-cased by invariant rules, then form-encoded.
  // The name is not trimmed, so spaces around it stay in the query as '+'.
  static QString CharacterPageAddress(const QString& characterName);

  // Each character replaced by its simple lower-case mapping, the same in every locale (so 'I'
  // becomes 'i', never the dotless Turkish one).
  static QString ToLowerInvariant(const QString& text);
  // The text's UTF-8 bytes for a query value: a-z A-Z 0-9 and - _ . ! * ( ) as they are, a space
  // as '+', every other byte as '%' and two lower-case hexadecimal digits.
  static QString FormEncode(const QString& text);
};
