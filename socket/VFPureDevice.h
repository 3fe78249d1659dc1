#pragma once
// VField::VFPureDevice: the framework's device interface, the target its command objects
// send to and the source recorded in every received package. sock::CSocketBase implements
// it; the order of the operations is the contract between the sockets and the framework.

class CRBigDataBufferInfo;

// Who ended a connection. The client socket takes 2 only in Close and reports such a close
// as 0; the server-side connections pass the mode of their Close on to OnClose.
enum CECloseMode : int {
  CECloseMode_Program = 0,    // the program itself
  CECloseMode_Peer = 1,       // the peer, or an error of the receive thread
  CECloseMode_SendError = 2,  // an error found while sending
};

namespace VField {

class VFPureDevice {
 public:
  virtual ~VFPureDevice() = default;

  virtual int OnInit() = 0;
  // Returns the number of bytes consumed.
  virtual int OnParsing(const unsigned char* data, int length, unsigned int user) = 0;
  virtual int SendData(const unsigned char* data, int length, unsigned int user) = 0;
  virtual int OnClose(CECloseMode mode) = 0;
  virtual int GetLayerName() = 0;
  virtual int GetState() = 0;
  virtual void SetState(int state) = 0;
  virtual int _OnParsing(const unsigned char* data, int length, unsigned int user) = 0;
  virtual int _SendData(const unsigned char* data, int length, unsigned int user,
                        unsigned char headerCount) = 0;
  virtual int OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) = 0;
  virtual int SendBigData(const unsigned char* data, int length, unsigned int user) = 0;
  virtual void OnServerTimeChange(float serverTime) = 0;
};

}  // namespace VField
