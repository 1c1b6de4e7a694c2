/*
 * Keeps session values in one component that the framework host creates on first use, and lets
 * static calls reach it. Each static call looks the store up afresh; without a host, reads give
 * the same result as an unknown key and writes are dropped. The accessors take no lock.
 */
#include "framework/session/session_behaviour.h"

#include "engine/core/log.h"
#include "framework/core/kernel_internal_component.h"

namespace framework {

VESK_REGISTER_TYPE(SessionBehaviour, WorkBehaviour);

SessionBehaviour* KernelInternalComponent::GetSessionBehaviour() {
  if (!sessionBehaviourMade) {
    // The flag is set only after AddComponent returns, so if that throws, the next call tries
    // again.
    sessionBehaviour = AddComponent<SessionBehaviour>();
    sessionBehaviourMade = true;
  }
  return sessionBehaviour;
}

int32_t SessionBehaviour::GetInt(const std::string& key) const {
  // Looks up with find because operator[] would insert the key, and a mere read would then make
  // ContainsKey true.
  auto it = sessionData.find(key);
  return it == sessionData.end() ? 0 : it->second.intValue;
}

float SessionBehaviour::GetFloat(const std::string& key) const {
  auto it = sessionData.find(key);
  return it == sessionData.end() ? 0.0f : it->second.floatValue;
}

std::optional<std::string> SessionBehaviour::GetString(const std::string& key) const {
  auto it = sessionData.find(key);
  return it == sessionData.end() ? std::optional<std::string>("") : it->second.stringValue;
}

// operator[] creates a missing entry with defaults, and each setter touches one field. After
// SetInt("a", 3) and SetFloat("a", 1.5f), both values are readable under "a".
void SessionBehaviour::SetInt(const std::string& key, int32_t value) { sessionData[key].intValue = value; }
void SessionBehaviour::SetFloat(const std::string& key, float value) { sessionData[key].floatValue = value; }
void SessionBehaviour::SetString(const std::string& key, std::string value) {
  sessionData[key].stringValue = std::move(value);
}

bool SessionBehaviour::ContainsKey(const std::string& key) const { return sessionData.count(key) != 0; }
// Drops the integer, float and text together; an unknown key is ignored.
void SessionBehaviour::DeleteKey(const std::string& key) { sessionData.erase(key); }

namespace {

// The host's store; null (logged) without a host.
SessionBehaviour* Store() {
  if (!KernelInternalComponent::Alive()) {
    engine::Debug::LogError("Session: the framework host does not exist");
    return nullptr;
  }
  return KernelInternalComponent::instance->GetSessionBehaviour();
}

}  // namespace

int32_t Session::GetInt(const std::string& key) {
  SessionBehaviour* s = Store();
  return s ? s->GetInt(key) : 0;
}

float Session::GetFloat(const std::string& key) {
  SessionBehaviour* s = Store();
  return s ? s->GetFloat(key) : 0.0f;
}

std::optional<std::string> Session::GetString(const std::string& key) {
  SessionBehaviour* s = Store();
  return s ? s->GetString(key) : std::optional<std::string>("");
}

void Session::SetInt(const std::string& key, int32_t value) {
  if (SessionBehaviour* s = Store()) s->SetInt(key, value);
}

void Session::SetFloat(const std::string& key, float value) {
  if (SessionBehaviour* s = Store()) s->SetFloat(key, value);
}

void Session::SetString(const std::string& key, std::string value) {
  if (SessionBehaviour* s = Store()) s->SetString(key, std::move(value));
}

}  // namespace framework
