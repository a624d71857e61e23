// The generated mesh of an opened model: a second mesh built from the boundaries alone, whose
// elements tell per stage where the ground has material (joint presence, material transfer).
#pragma once

#include <QString>

class CEntityManager;
class JXMesh;

// Fills the generated mesh (an empty mesh the caller owns, the generated-mesh class of the
// results layer) from the boundaries (AddBoundariesToMesh), then runs the generator without
// interior nodes and without a status bar. False, with the generator's message, when generation
// failed.
bool GenerateMeshFromBoundaries(CEntityManager &manager, JXMesh &generated, QString *error);
