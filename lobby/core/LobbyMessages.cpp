/*
 * Registers the shared message name once, then returns the kept number.
 */
#include "lobby/core/LobbyMessages.h"

#include "platform/user/User.h"

UINT LobbyGameMessage() {
  static const UINT message = RegisterWindowMessageA("Lobby-And-Game-Register-Name");
  return message;
}
