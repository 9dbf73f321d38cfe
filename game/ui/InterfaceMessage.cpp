/*
 * Fills and shows a message panel with one button, and puts an authored raw text into its label on
 * waking. Other code reaches the message panel through the static instance, set in Awake.
 */
#include "game/ui/InterfaceMessage.h"

#include "engine/core/Log.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"

namespace game {

void InterfaceMessage::Reflect(vl::TypeBuilder<InterfaceMessage>& b) {
    b.Field("messagePanel", &InterfaceMessage::messagePanel)
        .Field("messageText", &InterfaceMessage::messageText)
        .Field("buttonText", &InterfaceMessage::buttonText);
    b.Method("HideMessage", &InterfaceMessage::HideMessage);
}

void InterfaceMessage::Awake() {
    instance = this;
}

void InterfaceMessage::ShowMessage(const std::string& message, const std::string& button) {
    // The panel is required, but either text may be absent and is then skipped.
    if (!messagePanel) {
        vl::Log::Warning("InterfaceMessage has no message panel to show.", gameObject());
        return;
    }
    messagePanel->gameObject()->SetActive(true);
    if (vl::Text* t = messageText.get()) t->SetText(message);
    if (vl::Text* t = buttonText.get()) t->SetText(button);
}

void InterfaceMessage::HideMessage() {
    if (vl::RectTransform* panel = messagePanel.get()) panel->gameObject()->SetActive(false);
}

void ArabicFixForText::Reflect(vl::TypeBuilder<ArabicFixForText>& b) {
    b.Field("rawText", &ArabicFixForText::rawText).Field("text", &ArabicFixForText::text);
}

void ArabicFixForText::Awake() {
    // The text is copied once, on waking; a later change to rawText does not reach the label by
    // itself.
    if (vl::Text* t = text.get()) t->SetText(rawText);
}

VL_REGISTER_TYPE(InterfaceMessage)
VL_REGISTER_TYPE(ArabicFixForText)

}  // namespace game
