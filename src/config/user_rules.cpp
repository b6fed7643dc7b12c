/*
 * Keeps the installed rules by plain pointer; without any, a default TUserRules answers.
 */
#include "config/user_rules.h"

namespace {
const TUserRules* installed = nullptr;
}

const TUserRules& UserRules() {
  static const TUserRules nobody;
  return installed ? *installed : nobody;
}

void SetUserRules(const TUserRules* rules) { installed = rules; }
