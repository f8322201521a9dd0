#pragma once

// The composer's text input, as the account context finds it along the responder chain: a link that
// takes the chat elsewhere ends what the person was typing there, and only there.
class ComposerTextInput {
  public:
    virtual ~ComposerTextInput() = default;
};
