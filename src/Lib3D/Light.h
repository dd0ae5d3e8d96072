// The lights of a level's scene data: omni (point), spot and specular (directional). The scene
// reads the block's count and type bytes and lets each light read its own record.
#pragma once

class CMatrix;
class LZMAFile;

// Position used by the omni light's OpenGL set-up in place of its own.
extern int _LIGHT_X, _LIGHT_Y, _LIGHT_Z;

class Light {
 public:
  Light();
  virtual ~Light();  // lights are deleted through Light*

  // Reads the record from the stream's position; 0, or -1 when the data ended inside it.
  virtual int load(LZMAFile* f);
  // OpenGL set-up of light number index (from the first OpenGL light); the matrices are unused.
  virtual void Enable(int index, CMatrix* view, CMatrix* model) = 0;
  virtual void Disable(int index);
  // 0 omni, 1 spot, 2 specular: the type bytes of the scene data.
  virtual int getType() = 0;

  void setColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

  unsigned char m_color[4];
};

class LightOmni : public Light {
 public:
  LightOmni();
  int load(LZMAFile* f) override;
  void Enable(int index, CMatrix* view, CMatrix* model) override;
  int getType() override { return 0; }
  virtual float* getPos() { return m_pos; }

  void setPos(float x, float y, float z);

  float m_pos[3];
  float m_w;  // with the position, the homogeneous position (x, y, z, 1); not in the record
};

class LightSpot : public LightOmni {
 public:
  LightSpot();
  int load(LZMAFile* f) override;
  void Enable(int index, CMatrix* view, CMatrix* model) override;
  int getType() override { return 1; }

  void setDir(float x, float y, float z);
  void setAttenA(float a0, float a1, float a2);
  void setAttenD(float k0, float k1, float k2);
  // Angular attenuation of a spot shape from the cosine of the cut-off angle: 0 off, 1 flat,
  // 2 cos, 3 cos squared, 4 sharp, 5 ring, 6 second ring; other shapes give zeros.
  void setAttenA(int shape);
  // Distance attenuation reaching 0.9 brightness at the reference distance: 0 off, 1 gentle,
  // 2 medium, 3 steep; other fall-offs give zeros.
  void setAttenD(int falloff, float distance);

  float m_dir[3];
  float m_attenA[3];
  float m_attenD[3];
  float m_cutoff;  // degrees
};

class LightSpecular : public Light {
 public:
  LightSpecular();
  int load(LZMAFile* f) override;
  void Enable(int index, CMatrix* view, CMatrix* model) override;
  int getType() override { return 2; }

  void setDir(float x, float y, float z);
  void setAtten(float a0, float a1, float a2);
  void setShininess(float s);

  float m_dir[3];
  float m_atten[3];
};
