#pragma once
// "Invita": a nick and a channel, prefilled from the active window.
#include <optional>
#include <string>
#include <utility>

class QWidget;

std::optional<std::pair<std::string, std::string>> AskInvitation(const std::string& nick, const std::string& channel,
                                                                 QWidget* parent);
