#pragma once

// The names of the shader parameters the engine fills itself, by kind, with their legacy
// aliases and array sizes. Built once by the shader runtime's start-up.
constexpr int kBuiltinObjectMatrixCount = 6;
constexpr int kBuiltinVectorCount = 117;
constexpr int kBuiltinMatrixCount = 22;
constexpr int kBuiltinTextureCount = 23;

void BuildBuiltinParamNameTables();
void DestroyBuiltinParamNameTables();

// Lookups by exact name (case matters); the index is written when `index` is given.
bool FindBuiltinMatrixInstanceParam(const char* name, int* index);
bool FindBuiltinVectorParam(const char* name, int* index);
bool FindBuiltinMatrixParam(const char* name, int* index);
bool FindBuiltinTextureParam(const char* name, int* index);

int GetBuiltinVectorArraySize(int index);
int GetBuiltinMatrixArraySize(int index);

// The base name of an index; "<noninit>" past the table.
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinTextureParamName(int index);
