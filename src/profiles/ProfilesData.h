#pragma once

#include <QList>
#include <memory>

#include "profiles/Profile.h"

// The root of the profile list file: every profile in list order.
struct ProfilesData {
  QList<std::shared_ptr<Profile>> Profiles;
};
