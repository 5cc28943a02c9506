// The parts of the form library that are the same on every platform.
#include <algorithm>

#include "canopy/vcl/vcl.h"

namespace vcl {

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
  if (owner_) owner_->components_.push_back(this);
}

// A component that goes before its owner leaves the owner's list, so a
// constructor that throws leaves no dangling entry behind.
TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* component = components_.back();
    components_.pop_back();
    component->owner_ = nullptr;
    delete component;
  }
}

TControl::TControl(TForm* parent, const TControlProperties& properties)
    : TComponent(parent), parent_(parent), bounds_(properties.Bounds), caption_(properties.Caption) {}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

String ExceptionDisplayText(const String& message) {
  if (message.empty() || message.back() == L'.') return message;
  return message + L'.';
}

String TApplication::Title() const {
  String name = ExeName();
  name.erase(0, ExtractFilePath(name).size());
  const size_t dot = name.rfind(L'.');
  if (dot != String::npos) name.erase(dot);
  return name;
}

}  // namespace vcl
