import java.security.AlgorithmParameters;
import java.security.spec.*;
import java.math.BigInteger;
import java.nio.file.*;
import java.util.*;

public class Dump {
  static String hex(BigInteger v) { return v.toString(16).toUpperCase(); }
  public static void main(String[] a) throws Exception {
    for (String line : Files.readAllLines(Paths.get(a[0]))) {
      String[] f = line.split(" ", 3);
      try {
        AlgorithmParameters ap = AlgorithmParameters.getInstance("EC");
        ap.init(new ECGenParameterSpec(f[2]));
        ECParameterSpec s = ap.getParameterSpec(ECParameterSpec.class);
        ECField fld = s.getCurve().getField();
        String p;
        if (fld instanceof ECFieldFp) p = "P " + hex(((ECFieldFp) fld).getP());
        else p = "B " + hex(((ECFieldF2m) fld).getReductionPolynomial());
        System.out.println(f[0] + " " + p + " " + hex(s.getCurve().getA()) + " " + hex(s.getCurve().getB()) + " "
            + hex(s.getGenerator().getAffineX()) + " " + hex(s.getGenerator().getAffineY()) + " " + hex(s.getOrder()) + " " + s.getCofactor()
            + " " + (s.getCurve().getSeed() == null ? "-" : new BigInteger(1, s.getCurve().getSeed()).toString(16)));
      } catch (Exception e) {
        System.out.println(f[0] + " MISSING " + e.getClass().getSimpleName());
      }
    }
  }
}
