#pragma once

#include "platform/assets/EncryptionService.h"

// Build time: stores package files whose bundle name holds "_gameres_audio" behind 32 zero
// bytes (the form FileOffsetDecryption loads); leaves every other file plain.
class FileOffsetEncryption : public assets::EncryptionService {
public:
    assets::EncryptResult Encrypt(const assets::EncryptFileInfo& fileInfo) override;
};
