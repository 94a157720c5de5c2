#ifndef RN_CLASS_TYPE_H
#define RN_CLASS_TYPE_H

// Run-time identifier of the library's shape classes. Records built from a name
// alone are numbered 1, 2, ... in the order they are constructed.
class RNClassType {
 public:
  explicit RNClassType(const char* name);
  RNClassType(int id, const char* name);
  ~RNClassType();

  RNClassType(const RNClassType&) = delete;
  RNClassType& operator=(const RNClassType&) = delete;

  int Id() const { return id; }
  const char* Name() const { return name; }

  bool operator==(const RNClassType& other) const { return id == other.id; }
  bool operator!=(const RNClassType& other) const { return id != other.id; }

 private:
  int id;
  char* name;  // owned copy; may be null
};

extern const RNClassType RNnull_class_type;

int RNInitClassType();
void RNStopClassType();

#endif
