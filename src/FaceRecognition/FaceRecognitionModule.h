#pragma once

// Brimlet.FaceRecognition: camera capture, face detection and embeddings, the enrolled faces and
// the encrypted credentials.
